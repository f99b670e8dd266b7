CMakeFiles/kelva_headless.dir/src/headless/headless_host.cpp.o: \
 /work/main/src/headless/headless_host.cpp /usr/include/stdc-predef.h
