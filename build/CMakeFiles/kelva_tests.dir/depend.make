# Empty dependencies file for kelva_tests.
# This may be replaced when dependencies are built.
