# Installing on Linux and the Debian package. `cmake --install` puts the two programs in bin/
# (runner/, with the desktop entry, AppStream description and icons); this file adds the uinput
# udev rule, the manual pages and the documents Debian wants beside them, and describes the
# package for CPack. `scripts/package` makes build/qovara_<version>_amd64.deb from it.
include(GNUInstallDirs)

# The sources name no maintainer address: the default is a placeholder in the reserved .invalid
# domain until one is set.
set(QVO_PACKAGE_MAINTAINER "Qovara developers <maintainers@qovara.invalid>" CACHE STRING
    "Maintainer of the Debian package: a name and a mail address")
set(QVO_PACKAGE_HOMEPAGE "" CACHE STRING "The project's web site, for the package's Homepage field")

# The release date of this version, as the changelog and the AppStream release give it:
# SOURCE_DATE_EPOCH when set, else the time of the checked-out commit, else the time of
# configuring. The same sources give the same files.
set(qvo_date_from_commit OFF)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE qvo_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE qvo_git_result ERROR_QUIET)
  if(qvo_git_result EQUAL 0 AND qvo_commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${qvo_commit_time})
    set(qvo_date_from_commit ON)
  endif()
endif()
string(TIMESTAMP QVO_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP QVO_PACKAGE_DAY "%Y-%m-%d" UTC)
if(qvo_date_from_commit)
  unset(ENV{SOURCE_DATE_EPOCH})
endif()

set(qvo_packaging ${PROJECT_SOURCE_DIR}/packaging/linux)
set(qvo_packaging_out ${PROJECT_BINARY_DIR}/packaging)
set(qvo_docdir ${CMAKE_INSTALL_DATADIR}/doc/qovara)

# Manual pages and the changelog are installed compressed, as Debian's policy asks.
configure_file(${qvo_packaging}/changelog.in ${qvo_packaging_out}/changelog @ONLY)
configure_file(${qvo_packaging}/qovara.1 ${qvo_packaging_out}/qovara.1 @ONLY)
configure_file(${qvo_packaging}/qovara-app.1 ${qvo_packaging_out}/qovara-app.1 COPYONLY)
set(qvo_compressed)
foreach(name changelog qovara.1 qovara-app.1)
  add_custom_command(OUTPUT ${qvo_packaging_out}/${name}.gz
    COMMAND gzip -9nc ${qvo_packaging_out}/${name} > ${qvo_packaging_out}/${name}.gz
    DEPENDS ${qvo_packaging_out}/${name}
    VERBATIM)
  list(APPEND qvo_compressed ${qvo_packaging_out}/${name}.gz)
endforeach()
add_custom_target(qvo_package_files ALL DEPENDS ${qvo_compressed})

install(FILES ${qvo_packaging_out}/qovara.1.gz ${qvo_packaging_out}/qovara-app.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${qvo_packaging}/copyright
              ${qvo_packaging_out}/changelog.gz
        DESTINATION ${qvo_docdir})
# udev reads /usr/lib/udev/rules.d (and /usr/local/lib/udev/rules.d); not a multiarch folder.
install(FILES ${qvo_packaging}/60-qovara-uinput.rules DESTINATION lib/udev/rules.d)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qovara)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QVO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(QVO_PACKAGE_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QVO_PACKAGE_HOMEPAGE})
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "use a phone or tablet as a wireless game controller for a computer")
set(CPACK_PACKAGE_DESCRIPTION [=[
Qovara turns a phone, tablet or computer into a game controller, media
remote, touchpad or keyboard for a computer on the same local network.

On the computer being controlled, Qovara is the host: it shows a QR code and
a six-digit PIN, accepts up to four controllers, one player each, and turns
their input into real keyboard, mouse, scroll, media-key and gamepad events
(uinput virtual pads, which games see as Xbox-style controllers, or the X
server's XTest). Phones need no app: scanning the host's second QR code
opens a controller page in the phone's browser.

On a controller, Qovara finds hosts on the network, connects by QR code or
PIN, and plays any of six ready layouts or layouts of your own, made in its
editor.
]=])
# Found from the ELF files; the QML modules the screens import are loaded at run time, which no
# library dependency names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS [=[
qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript,
qml6-module-qtquick, qml6-module-qtquick-window, qml6-module-qtquick-layouts,
qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-shapes,
qml6-module-qtquick-dialogs, qml6-module-qt-labs-folderlistmodel, qml6-module-qtmultimedia]=])
string(REGEX REPLACE "[\n ]+" " " CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
string(STRIP "${CPACK_DEBIAN_PACKAGE_DEPENDS}" CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${qvo_packaging}/postinst ${qvo_packaging}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
