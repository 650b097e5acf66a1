list(APPEND QM_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CFilmStripModel.cpp ${CMAKE_CURRENT_LIST_DIR}/CFilmStripModel.h
    ${CMAKE_CURRENT_LIST_DIR}/CJpegOrientation.cpp ${CMAKE_CURRENT_LIST_DIR}/CJpegOrientation.h
    ${CMAKE_CURRENT_LIST_DIR}/COrientation.cpp ${CMAKE_CURRENT_LIST_DIR}/COrientation.h
    ${CMAKE_CURRENT_LIST_DIR}/COrientationSaver.cpp ${CMAKE_CURRENT_LIST_DIR}/COrientationSaver.h
    ${CMAKE_CURRENT_LIST_DIR}/CPhotoCaption.cpp ${CMAKE_CURRENT_LIST_DIR}/CPhotoCaption.h
    ${CMAKE_CURRENT_LIST_DIR}/CPhotoDecoder.cpp ${CMAKE_CURRENT_LIST_DIR}/CPhotoDecoder.h
    ${CMAKE_CURRENT_LIST_DIR}/SPhotoContext.h
)
