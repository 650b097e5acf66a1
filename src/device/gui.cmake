# The search animation travels inside the program; Q_INIT_RESOURCE(device) keeps it linked.
qt_add_resources(QM_DEVICE_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/res/device.qrc)
list(APPEND QM_GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CDeviceSetDlg.cpp ${CMAKE_CURRENT_LIST_DIR}/CDeviceSetDlg.h
    ${CMAKE_CURRENT_LIST_DIR}/CDeviceDirView.cpp ${CMAKE_CURRENT_LIST_DIR}/CDeviceDirView.h
    ${CMAKE_CURRENT_LIST_DIR}/CDeviceListView.cpp ${CMAKE_CURRENT_LIST_DIR}/CDeviceListView.h
    ${CMAKE_CURRENT_LIST_DIR}/CDeviceSearchWnd.cpp ${CMAKE_CURRENT_LIST_DIR}/CDeviceSearchWnd.h
    ${CMAKE_CURRENT_LIST_DIR}/IDeviceActions.h
    ${QM_DEVICE_RESOURCES}
)
