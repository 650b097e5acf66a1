list(APPEND QM_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CPatientFiles.cpp ${CMAKE_CURRENT_LIST_DIR}/CPatientFiles.h
    ${CMAKE_CURRENT_LIST_DIR}/CPatientQuery.cpp ${CMAKE_CURRENT_LIST_DIR}/CPatientQuery.h
    ${CMAKE_CURRENT_LIST_DIR}/CPatientRowCache.cpp ${CMAKE_CURRENT_LIST_DIR}/CPatientRowCache.h
    ${CMAKE_CURRENT_LIST_DIR}/CPicStripModel.cpp ${CMAKE_CURRENT_LIST_DIR}/CPicStripModel.h
)
