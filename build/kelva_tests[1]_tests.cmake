add_test([=[Settings.FieldOffsetsMatchTheImageMap]=]  /work/main/build/kelva_tests [==[--gtest_filter=Settings.FieldOffsetsMatchTheImageMap]==] --gtest_also_run_disabled_tests)
set_tests_properties([=[Settings.FieldOffsetsMatchTheImageMap]=]  PROPERTIES WORKING_DIRECTORY /work/main/build SKIP_REGULAR_EXPRESSION [==[\[  SKIPPED \]]==] TIMEOUT 300)
set(  kelva_tests_TESTS Settings.FieldOffsetsMatchTheImageMap)
