# cmake -DPROCESSOR=p -DHEX=file -DLISTING=file -P gpdasm.cmake: gpdasm's listing of a HEX file,
# written to a file (the build rule has no shell to redirect with).
execute_process(COMMAND gpdasm -p ${PROCESSOR} ${HEX}
                OUTPUT_FILE ${LISTING} RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    file(REMOVE ${LISTING})
    message(FATAL_ERROR "gpdasm -p ${PROCESSOR} ${HEX} failed: ${errors}")
endif()
