# Installation layout and the Debian package.
include(GNUInstallDirs)

# KorvaSpeech goes beside KorvaUI, where SpeechModule looks for it.
install(TARGETS KorvaCore KorvaUI KorvaSpeech LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS Korva RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/app/desktop/app.korva.Korva.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/app/desktop/app.korva.Korva.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/app/desktop/app.korva.Korva.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korva)
set(CPACK_PACKAGE_VENDOR "Korva")
set(CPACK_PACKAGE_CONTACT "Korva developers <dev@korva.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Chinese writing assistant for your own model service")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://korva.app")
# Libraries we link, then what Qt loads at run time (QML modules, platform
# and image plugins, keychain backend, speech data, fonts, icons, translations,
# the platform themes that bring the desktop's own file dialogs).
set(CPACK_DEBIAN_PACKAGE_DEPENDS [[
libqt6core6, libqt6gui6, libqt6network6, libqt6qml6, libqt6quick6,
libqt6quickcontrols2-6, libqt6quicktemplates2-6, libqt6multimedia6,
libqt6keychain1, libsecret-1-0, libsimdjson14, libespeak-ng1, espeak-ng-data,
qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates,
qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtquick-dialogs,
qml6-module-qt-labs-folderlistmodel,
qml6-module-qtqml-workerscript, qt6-qpa-plugins,
libqt6svg6, qt6-translations-l10n, fonts-noto-cjk, fonts-dejavu-core, breeze-icon-theme,
qt6-gtk-platformtheme, qt6-xdgdesktopportal-platformtheme]])
string(REGEX REPLACE "[\n]" " " CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
include(CPack)
