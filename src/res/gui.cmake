# Icons, pictures and the style sheet, compiled into the GUI library under ":/".
list(APPEND QM_RES_FILES
    ${CMAKE_CURRENT_LIST_DIR}/icons/account-add.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/account-delete.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/accounts.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/camera.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/check.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/close.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/edit.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/exit.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/find.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/minimize.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/patient-add.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/patient-delete.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/patient-folder.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/patient-photos.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/patients.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/photos.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/quillmark.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/refresh.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/search.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/settings.svg
    ${CMAKE_CURRENT_LIST_DIR}/images/login.svg
    ${CMAKE_CURRENT_LIST_DIR}/style/quillmark.qss
)
