# Empty compiler generated dependencies file for kelva_headless.
# This may be replaced when dependencies are built.
