list(APPEND QM_GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CAccountListView.cpp ${CMAKE_CURRENT_LIST_DIR}/CAccountListView.h
    ${CMAKE_CURRENT_LIST_DIR}/CPatientListView.cpp ${CMAKE_CURRENT_LIST_DIR}/CPatientListView.h
)
