CMakeFiles/kelvamqt-headless.dir/src/headless/main.cpp.o: \
 /work/main/src/headless/main.cpp /usr/include/stdc-predef.h
