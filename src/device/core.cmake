list(APPEND QM_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CDeviceCodec.cpp ${CMAKE_CURRENT_LIST_DIR}/CDeviceCodec.h
    ${CMAKE_CURRENT_LIST_DIR}/CDeviceSearch.cpp ${CMAKE_CURRENT_LIST_DIR}/CDeviceSearch.h
    ${CMAKE_CURRENT_LIST_DIR}/CDeviceSession.cpp ${CMAKE_CURRENT_LIST_DIR}/CDeviceSession.h
    ${CMAKE_CURRENT_LIST_DIR}/CHeadlessDevices.cpp ${CMAKE_CURRENT_LIST_DIR}/CHeadlessDevices.h
    ${CMAKE_CURRENT_LIST_DIR}/CDeviceSessionList.cpp ${CMAKE_CURRENT_LIST_DIR}/CDeviceSessionList.h
    ${CMAKE_CURRENT_LIST_DIR}/CSocketTCPClientAsy.cpp ${CMAKE_CURRENT_LIST_DIR}/CSocketTCPClientAsy.h
    ${CMAKE_CURRENT_LIST_DIR}/CSocketUDPClient.cpp ${CMAKE_CURRENT_LIST_DIR}/CSocketUDPClient.h
    ${CMAKE_CURRENT_LIST_DIR}/GetLocalIPv4Addresses.cpp ${CMAKE_CURRENT_LIST_DIR}/GetLocalIPv4Addresses.h
    ${CMAKE_CURRENT_LIST_DIR}/SDevicePieces.h
)
