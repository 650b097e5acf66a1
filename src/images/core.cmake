list(APPEND QM_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CDateImageModel.cpp ${CMAKE_CURRENT_LIST_DIR}/CDateImageModel.h
    ${CMAKE_CURRENT_LIST_DIR}/CDateTreeModel.cpp ${CMAKE_CURRENT_LIST_DIR}/CDateTreeModel.h
    ${CMAKE_CURRENT_LIST_DIR}/CImageStore.cpp ${CMAKE_CURRENT_LIST_DIR}/CImageStore.h
    ${CMAKE_CURRENT_LIST_DIR}/CPicture.cpp ${CMAKE_CURRENT_LIST_DIR}/CPicture.h
    ${CMAKE_CURRENT_LIST_DIR}/IPhotoWindows.h ${CMAKE_CURRENT_LIST_DIR}/SPhotoListContext.h
    ${CMAKE_CURRENT_LIST_DIR}/CThumbnailCache.cpp ${CMAKE_CURRENT_LIST_DIR}/CThumbnailCache.h
    ${CMAKE_CURRENT_LIST_DIR}/CThumbnailLoader.cpp ${CMAKE_CURRENT_LIST_DIR}/CThumbnailLoader.h
)
