list(APPEND QM_GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CAccountListView.cpp ${CMAKE_CURRENT_LIST_DIR}/CAccountListView.h
    ${CMAKE_CURRENT_LIST_DIR}/CAccountRows.cpp ${CMAKE_CURRENT_LIST_DIR}/CAccountRows.h
    ${CMAKE_CURRENT_LIST_DIR}/CDialogPatient.cpp ${CMAKE_CURRENT_LIST_DIR}/CDialogPatient.h
    ${CMAKE_CURRENT_LIST_DIR}/CDialogPatientFind.cpp ${CMAKE_CURRENT_LIST_DIR}/CDialogPatientFind.h
    ${CMAKE_CURRENT_LIST_DIR}/CDialogUser.cpp ${CMAKE_CURRENT_LIST_DIR}/CDialogUser.h
    ${CMAKE_CURRENT_LIST_DIR}/CPatientListView.cpp ${CMAKE_CURRENT_LIST_DIR}/CPatientListView.h
    ${CMAKE_CURRENT_LIST_DIR}/CPatientRows.cpp ${CMAKE_CURRENT_LIST_DIR}/CPatientRows.h
    ${CMAKE_CURRENT_LIST_DIR}/CPicPanel.cpp ${CMAKE_CURRENT_LIST_DIR}/CPicPanel.h
    ${CMAKE_CURRENT_LIST_DIR}/CPicPanelDelegate.cpp ${CMAKE_CURRENT_LIST_DIR}/CPicPanelDelegate.h
)
