list(APPEND QM_GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CExportActions.cpp ${CMAKE_CURRENT_LIST_DIR}/CExportActions.h
    ${CMAKE_CURRENT_LIST_DIR}/CExportDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/CExportDialog.h
    ${CMAKE_CURRENT_LIST_DIR}/CExportSettingsBox.cpp ${CMAKE_CURRENT_LIST_DIR}/CExportSettingsBox.h
    ${CMAKE_CURRENT_LIST_DIR}/CReportPrinter.cpp ${CMAKE_CURRENT_LIST_DIR}/CReportPrinter.h
)
