list(APPEND QM_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CCaptureCanvas.cpp ${CMAKE_CURRENT_LIST_DIR}/CCaptureCanvas.h
    ${CMAKE_CURRENT_LIST_DIR}/CCaptureGeometry.cpp ${CMAKE_CURRENT_LIST_DIR}/CCaptureGeometry.h
    ${CMAKE_CURRENT_LIST_DIR}/CStrokeCommand.cpp ${CMAKE_CURRENT_LIST_DIR}/CStrokeCommand.h
)
