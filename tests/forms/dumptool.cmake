# Runs dfe-dump on every staged form and compares its output with the form's source text:
#   cmake -DDUMP=<dfe-dump> -DSOURCES=<data/forms> -DSTAGE=<share/winkyr> -P dumptool.cmake
file(GLOB_RECURSE texts RELATIVE ${SOURCES} ${SOURCES}/*.txt)
if(NOT texts)
  message(FATAL_ERROR "no form texts under ${SOURCES}")
endif()
foreach(text IN LISTS texts)
  get_filename_component(folder ${text} DIRECTORY)
  get_filename_component(name ${text} NAME_WE)
  execute_process(COMMAND ${DUMP} ${STAGE}/${folder}/${name}.DFE
    OUTPUT_VARIABLE dumped RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dfe-dump failed on ${STAGE}/${folder}/${name}.DFE")
  endif()
  file(READ ${SOURCES}/${text} expected)
  if(NOT dumped STREQUAL expected)
    message(FATAL_ERROR "dfe-dump of ${name}.DFE differs from ${text}")
  endif()
endforeach()
