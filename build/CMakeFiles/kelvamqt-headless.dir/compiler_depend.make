# Empty compiler generated dependencies file for kelvamqt-headless.
# This may be replaced when dependencies are built.
