# The viewer's icons travel inside the program; Q_INIT_RESOURCE(viewer) keeps them linked.
qt_add_resources(QM_VIEWER_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/res/viewer.qrc)
list(APPEND QM_GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CComparePicker.cpp ${CMAKE_CURRENT_LIST_DIR}/CComparePicker.h
    ${CMAKE_CURRENT_LIST_DIR}/CCompareWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/CCompareWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/CPhotoCanvas.cpp ${CMAKE_CURRENT_LIST_DIR}/CPhotoCanvas.h
    ${CMAKE_CURRENT_LIST_DIR}/CPhotoViewer.cpp ${CMAKE_CURRENT_LIST_DIR}/CPhotoViewer.h
    ${CMAKE_CURRENT_LIST_DIR}/CViewerActions.cpp ${CMAKE_CURRENT_LIST_DIR}/CViewerActions.h
    ${QM_VIEWER_RESOURCES}
)
