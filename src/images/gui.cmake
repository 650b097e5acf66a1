# The browsers' icons travel inside the program; Q_INIT_RESOURCE(images) keeps them linked.
qt_add_resources(QM_IMAGES_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/res/images.qrc)
list(APPEND QM_GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CDateImageView.cpp ${CMAKE_CURRENT_LIST_DIR}/CDateImageView.h
    ${CMAKE_CURRENT_LIST_DIR}/CDateTreeView.cpp ${CMAKE_CURRENT_LIST_DIR}/CDateTreeView.h
    ${CMAKE_CURRENT_LIST_DIR}/CDeviceImageDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/CDeviceImageDialog.h
    ${CMAKE_CURRENT_LIST_DIR}/CImageBrowserDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/CImageBrowserDialog.h
    ${CMAKE_CURRENT_LIST_DIR}/CPatientImageDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/CPatientImageDialog.h
    ${CMAKE_CURRENT_LIST_DIR}/CThumbnailDelegate.cpp ${CMAKE_CURRENT_LIST_DIR}/CThumbnailDelegate.h
    ${QM_IMAGES_RESOURCES}
)
