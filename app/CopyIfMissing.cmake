# cmake -DSRC=<file> -DDST=<file> -P CopyIfMissing.cmake : the learner's settings are never overwritten.
if(NOT EXISTS "${DST}")
  file(COPY_FILE "${SRC}" "${DST}")
endif()
