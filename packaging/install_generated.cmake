# Run by `cmake --install` (and by cpack): writes the files that name installed paths, so
# that they name the prefix actually installed to, not the one configured. Expects, set
# before: ZEPH_SOURCE_DIR, ZEPH_MAN_PAGES (the build's man page templates, their settings
# filled in), ZEPH_VERSION, ZEPH_STRIP (a strip program or empty) and the installation's
# folders relative to the prefix (ZEPH_BINDIR, ZEPH_DATADIR, ZEPH_DOCDIR_REL, ZEPH_MANDIR).
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(ZEPH_DOCDIR "${CMAKE_INSTALL_PREFIX}/${ZEPH_DOCDIR_REL}")
# The desktop entry names the program by its path: a desktop's PATH may not hold the prefix.
set(ZEPH_BIN "${CMAKE_INSTALL_PREFIX}/${ZEPH_BINDIR}")

# Man pages and the Debian changelog, gzip'ed as Debian wants them: best compression, no
# name or time inside, so that two builds give the same bytes.
function(zeph_install_gzipped template destination)
  get_filename_component(name "${template}" NAME_WE)
  get_filename_component(ext "${template}" EXT)
  string(REGEX REPLACE "\\.in$" "" ext "${ext}")
  set(plain "${root}/${destination}/${name}${ext}")
  configure_file("${template}" "${plain}" @ONLY)
  execute_process(COMMAND gzip -9nf "${plain}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${plain}")
  endif()
  message(STATUS "Installing: ${plain}.gz")
endfunction()

foreach(page miravel zeph-install zeph-unpack)
  zeph_install_gzipped("${ZEPH_MAN_PAGES}/${page}.1.in" "${ZEPH_MANDIR}/man1")
endforeach()
zeph_install_gzipped("${ZEPH_SOURCE_DIR}/packaging/changelog" "${ZEPH_DOCDIR_REL}")

configure_file("${ZEPH_SOURCE_DIR}/packaging/miravel.desktop.in"
               "${root}/${ZEPH_DATADIR}/applications/miravel.desktop" @ONLY)
message(STATUS "Installing: ${root}/${ZEPH_DATADIR}/applications/miravel.desktop")

# The renamed programs are installed as plain files, which `--strip` does not reach.
if(CMAKE_INSTALL_DO_STRIP AND ZEPH_STRIP)
  foreach(program zeph-install zeph-unpack)
    execute_process(COMMAND "${ZEPH_STRIP}" "${root}/${ZEPH_BINDIR}/${program}")
  endforeach()
endif()
