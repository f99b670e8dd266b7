CMakeFiles/kelva_core.dir/src/instrument/display/readouts.cpp.o: \
 /work/main/src/instrument/display/readouts.cpp \
 /usr/include/stdc-predef.h /work/main/src/instrument/display/readouts.h
