# cmake -DSTAMP=FILE -DOUTPUTS=A|B|... -P drop_stale_stamp.cmake
# Removes STAMP when one of OUTPUTS is missing, so that the command the stamp
# stands for runs again. make follows the stamp alone, since the command
# rewrites an output only when its bytes change.
string(REPLACE "|" ";" outputs "${OUTPUTS}")
foreach(f IN LISTS outputs)
  if(NOT EXISTS "${f}")
    file(REMOVE "${STAMP}")
    break()
  endif()
endforeach()
