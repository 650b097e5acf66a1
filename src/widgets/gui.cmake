list(APPEND QM_GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CListPage.h
    ${CMAKE_CURRENT_LIST_DIR}/CMessageBox.cpp ${CMAKE_CURRENT_LIST_DIR}/CMessageBox.h
    ${CMAKE_CURRENT_LIST_DIR}/CReportItemDelegate.cpp ${CMAKE_CURRENT_LIST_DIR}/CReportItemDelegate.h
    ${CMAKE_CURRENT_LIST_DIR}/CReportModel.cpp ${CMAKE_CURRENT_LIST_DIR}/CReportModel.h
    ${CMAKE_CURRENT_LIST_DIR}/CToolBarTableView.cpp ${CMAKE_CURRENT_LIST_DIR}/CToolBarTableView.h
)
