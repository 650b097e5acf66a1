list(APPEND QM_GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CBackupSettingsBox.cpp ${CMAKE_CURRENT_LIST_DIR}/CBackupSettingsBox.h
)
