list(APPEND QM_GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CDialogLogin.cpp ${CMAKE_CURRENT_LIST_DIR}/CDialogLogin.h
    ${CMAKE_CURRENT_LIST_DIR}/CMainFrame.cpp ${CMAKE_CURRENT_LIST_DIR}/CMainFrame.h
    ${CMAKE_CURRENT_LIST_DIR}/CMainView.cpp ${CMAKE_CURRENT_LIST_DIR}/CMainView.h
    ${CMAKE_CURRENT_LIST_DIR}/CMessageBox.cpp ${CMAKE_CURRENT_LIST_DIR}/CMessageBox.h
    ${CMAKE_CURRENT_LIST_DIR}/CQuillmarkApp.cpp ${CMAKE_CURRENT_LIST_DIR}/CQuillmarkApp.h
    ${CMAKE_CURRENT_LIST_DIR}/tableview/CReportItemDelegate.cpp ${CMAKE_CURRENT_LIST_DIR}/tableview/CReportItemDelegate.h
    ${CMAKE_CURRENT_LIST_DIR}/tableview/CReportModel.cpp ${CMAKE_CURRENT_LIST_DIR}/tableview/CReportModel.h
    ${CMAKE_CURRENT_LIST_DIR}/tableview/CToolBarTableView.cpp ${CMAKE_CURRENT_LIST_DIR}/tableview/CToolBarTableView.h
)
