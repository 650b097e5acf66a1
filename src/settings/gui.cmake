list(APPEND QM_GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CImageStatic.cpp ${CMAKE_CURRENT_LIST_DIR}/CImageStatic.h
    ${CMAKE_CURRENT_LIST_DIR}/CPracticeSettingsBox.cpp ${CMAKE_CURRENT_LIST_DIR}/CPracticeSettingsBox.h
    ${CMAKE_CURRENT_LIST_DIR}/CSettingsPage.cpp ${CMAKE_CURRENT_LIST_DIR}/CSettingsPage.h
    ${CMAKE_CURRENT_LIST_DIR}/CSettingsSheet.cpp ${CMAKE_CURRENT_LIST_DIR}/CSettingsSheet.h
    ${CMAKE_CURRENT_LIST_DIR}/CTabPageQRCode.cpp ${CMAKE_CURRENT_LIST_DIR}/CTabPageQRCode.h
    ${CMAKE_CURRENT_LIST_DIR}/CTabPageScreenPush.cpp ${CMAKE_CURRENT_LIST_DIR}/CTabPageScreenPush.h
    ${CMAKE_CURRENT_LIST_DIR}/CTabPageSystemSet.cpp ${CMAKE_CURRENT_LIST_DIR}/CTabPageSystemSet.h
)
