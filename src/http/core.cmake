list(APPEND QM_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CHttpDate.cpp ${CMAKE_CURRENT_LIST_DIR}/CHttpDate.h
    ${CMAKE_CURRENT_LIST_DIR}/CHttpFolders.cpp ${CMAKE_CURRENT_LIST_DIR}/CHttpFolders.h
    ${CMAKE_CURRENT_LIST_DIR}/CHttpService.cpp ${CMAKE_CURRENT_LIST_DIR}/CHttpService.h
    ${CMAKE_CURRENT_LIST_DIR}/CListenSocket.cpp ${CMAKE_CURRENT_LIST_DIR}/CListenSocket.h
    ${CMAKE_CURRENT_LIST_DIR}/CRequest.h
    ${CMAKE_CURRENT_LIST_DIR}/CRequestHandler.cpp ${CMAKE_CURRENT_LIST_DIR}/CRequestHandler.h
    ${CMAKE_CURRENT_LIST_DIR}/CRequestParser.cpp ${CMAKE_CURRENT_LIST_DIR}/CRequestParser.h
    ${CMAKE_CURRENT_LIST_DIR}/CRequestSocket.cpp ${CMAKE_CURRENT_LIST_DIR}/CRequestSocket.h
    ${CMAKE_CURRENT_LIST_DIR}/CResponse.cpp ${CMAKE_CURRENT_LIST_DIR}/CResponse.h
    ${CMAKE_CURRENT_LIST_DIR}/CSocketShim.cpp ${CMAKE_CURRENT_LIST_DIR}/CSocketShim.h
    ${CMAKE_CURRENT_LIST_DIR}/CSplicePipe.cpp ${CMAKE_CURRENT_LIST_DIR}/CSplicePipe.h
    ${CMAKE_CURRENT_LIST_DIR}/CUploadBuffers.cpp ${CMAKE_CURRENT_LIST_DIR}/CUploadBuffers.h
    ${CMAKE_CURRENT_LIST_DIR}/CUploadFile.cpp ${CMAKE_CURRENT_LIST_DIR}/CUploadFile.h
    ${CMAKE_CURRENT_LIST_DIR}/IConnectionHost.h
    ${CMAKE_CURRENT_LIST_DIR}/IRequestHandler.h
    ${CMAKE_CURRENT_LIST_DIR}/SHttpLimits.h
)
