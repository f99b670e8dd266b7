# Empty compiler generated dependencies file for kelva_core.
# This may be replaced when dependencies are built.
