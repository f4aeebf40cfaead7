# What `cmake --install <build> --prefix <folder>` places in the install folder: the programs that this
# build has, libTransferEngine.so beside them (they find it through $ORIGIN) and the client's skins in
# Skins/Orvane_Cloud/ (skins/shared/ with skins/Orvane_Cloud/ over it, as bin/ has them).
# scripts/install-orvane runs it and then writes the install record and the shortcuts.
set(ORVANE_INSTALLED_TARGETS "")
foreach(program Orvane_Cloud OrvaneDownloaderShell OrvaneUnLoad)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION .)
    list(APPEND ORVANE_INSTALLED_TARGETS ${program})
  endif()
endforeach()
if(TARGET TransferEngine)
  install(TARGETS TransferEngine LIBRARY DESTINATION .)
  list(APPEND ORVANE_INSTALLED_TARGETS TransferEngine)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/skins/shared/ ${PROJECT_SOURCE_DIR}/skins/Orvane_Cloud/
        DESTINATION Skins/Orvane_Cloud)
