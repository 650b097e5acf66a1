list(APPEND QM_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CAuditCommand.cpp ${CMAKE_CURRENT_LIST_DIR}/CAuditCommand.h
    ${CMAKE_CURRENT_LIST_DIR}/CBackupCommand.cpp ${CMAKE_CURRENT_LIST_DIR}/CBackupCommand.h
    ${CMAKE_CURRENT_LIST_DIR}/CCommandLine.cpp ${CMAKE_CURRENT_LIST_DIR}/CCommandLine.h
    ${CMAKE_CURRENT_LIST_DIR}/CExportCommand.cpp ${CMAKE_CURRENT_LIST_DIR}/CExportCommand.h
    ${CMAKE_CURRENT_LIST_DIR}/CHeadlessRunner.cpp ${CMAKE_CURRENT_LIST_DIR}/CHeadlessRunner.h
    ${CMAKE_CURRENT_LIST_DIR}/CMigrateCommand.cpp ${CMAKE_CURRENT_LIST_DIR}/CMigrateCommand.h
    ${CMAKE_CURRENT_LIST_DIR}/CMainData.cpp ${CMAKE_CURRENT_LIST_DIR}/CMainData.h
    ${CMAKE_CURRENT_LIST_DIR}/CPracticeLink.cpp ${CMAKE_CURRENT_LIST_DIR}/CPracticeLink.h
    ${CMAKE_CURRENT_LIST_DIR}/CSingleInstance.cpp ${CMAKE_CURRENT_LIST_DIR}/CSingleInstance.h
    ${CMAKE_CURRENT_LIST_DIR}/CStartup.cpp ${CMAKE_CURRENT_LIST_DIR}/CStartup.h
)
