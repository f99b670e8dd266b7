
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/hardware/analog_inputs.cpp" "CMakeFiles/kelva_core.dir/src/hardware/analog_inputs.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/hardware/analog_inputs.cpp.o.d"
  "/work/main/src/hardware/clock_chip.cpp" "CMakeFiles/kelva_core.dir/src/hardware/clock_chip.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/hardware/clock_chip.cpp.o.d"
  "/work/main/src/hardware/display.cpp" "CMakeFiles/kelva_core.dir/src/hardware/display.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/hardware/display.cpp.o.d"
  "/work/main/src/hardware/e2_store.cpp" "CMakeFiles/kelva_core.dir/src/hardware/e2_store.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/hardware/e2_store.cpp.o.d"
  "/work/main/src/hardware/host_port.cpp" "CMakeFiles/kelva_core.dir/src/hardware/host_port.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/hardware/host_port.cpp.o.d"
  "/work/main/src/hardware/key_port.cpp" "CMakeFiles/kelva_core.dir/src/hardware/key_port.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/hardware/key_port.cpp.o.d"
  "/work/main/src/hardware/sensor_windows.cpp" "CMakeFiles/kelva_core.dir/src/hardware/sensor_windows.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/hardware/sensor_windows.cpp.o.d"
  "/work/main/src/instrument/core/air_data.cpp" "CMakeFiles/kelva_core.dir/src/instrument/core/air_data.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/instrument/core/air_data.cpp.o.d"
  "/work/main/src/instrument/core/design_mode.cpp" "CMakeFiles/kelva_core.dir/src/instrument/core/design_mode.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/instrument/core/design_mode.cpp.o.d"
  "/work/main/src/instrument/core/firmware.cpp" "CMakeFiles/kelva_core.dir/src/instrument/core/firmware.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/instrument/core/firmware.cpp.o.d"
  "/work/main/src/instrument/core/flight_log.cpp" "CMakeFiles/kelva_core.dir/src/instrument/core/flight_log.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/instrument/core/flight_log.cpp.o.d"
  "/work/main/src/instrument/core/item_defaults.cpp" "CMakeFiles/kelva_core.dir/src/instrument/core/item_defaults.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/instrument/core/item_defaults.cpp.o.d"
  "/work/main/src/instrument/core/reset.cpp" "CMakeFiles/kelva_core.dir/src/instrument/core/reset.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/instrument/core/reset.cpp.o.d"
  "/work/main/src/instrument/core/settings.cpp" "CMakeFiles/kelva_core.dir/src/instrument/core/settings.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/instrument/core/settings.cpp.o.d"
  "/work/main/src/instrument/display/flight_items.cpp" "CMakeFiles/kelva_core.dir/src/instrument/display/flight_items.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/instrument/display/flight_items.cpp.o.d"
  "/work/main/src/instrument/display/layout.cpp" "CMakeFiles/kelva_core.dir/src/instrument/display/layout.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/instrument/display/layout.cpp.o.d"
  "/work/main/src/instrument/display/readouts.cpp" "CMakeFiles/kelva_core.dir/src/instrument/display/readouts.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/instrument/display/readouts.cpp.o.d"
  "/work/main/src/instrument/menus/menu_engine.cpp" "CMakeFiles/kelva_core.dir/src/instrument/menus/menu_engine.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/instrument/menus/menu_engine.cpp.o.d"
  "/work/main/src/shell/forms/ini_file.cpp" "CMakeFiles/kelva_core.dir/src/shell/forms/ini_file.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/shell/forms/ini_file.cpp.o.d"
  "/work/main/src/shell/forms/main_form.cpp" "CMakeFiles/kelva_core.dir/src/shell/forms/main_form.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/shell/forms/main_form.cpp.o.d"
  "/work/main/src/shell/forms/main_menu.cpp" "CMakeFiles/kelva_core.dir/src/shell/forms/main_menu.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/shell/forms/main_menu.cpp.o.d"
  "/work/main/src/text/texts_english.cpp" "CMakeFiles/kelva_core.dir/src/text/texts_english.cpp.o" "gcc" "CMakeFiles/kelva_core.dir/src/text/texts_english.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
