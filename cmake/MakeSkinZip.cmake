# cmake -DSHARED=<folder> -DPROGRAM=<folder> -DSTAGE=<folder> -DOUTPUT=<zip> -P MakeSkinZip.cmake
# Stages the shared skin files with the program's over them and zips the result, names relative to
# the archive's root ("MainFrame.xml", "res/close.png").
file(REMOVE_RECURSE ${STAGE})
file(COPY ${SHARED}/ DESTINATION ${STAGE})
file(COPY ${PROGRAM}/ DESTINATION ${STAGE})
file(GLOB_RECURSE _files RELATIVE ${STAGE} ${STAGE}/*)
list(SORT _files)
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUTPUT} --format=zip ${_files}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "cannot zip the skins in ${STAGE}")
endif()
