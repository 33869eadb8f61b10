# Bus activation: a service file that starts `target` for `bus_name`, written into
# dbus-services/<target>/ of the build tree (one folder per service, so that a test bus can
# offer some services and not others) and installed beside the programs in bin/dbus-services/.
set(DBUS_SERVICES_DIR ${CMAKE_BINARY_DIR}/dbus-services)

function(project_dbus_service target bus_name)
  set(content "[D-BUS Service]\nName=${bus_name}\nExec=$<TARGET_FILE:${target}>\n")
  file(GENERATE OUTPUT ${DBUS_SERVICES_DIR}/${target}/${bus_name}.service CONTENT "${content}")
  file(GENERATE OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/dbus-services/${bus_name}.service CONTENT "${content}")
endfunction()
