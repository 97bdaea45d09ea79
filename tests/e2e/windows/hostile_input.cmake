# End-to-end tests of settings the user or another program made hostile, and the helper that
# takes a key's write access. Included from CMakeLists.txt before its tests are added.
add_executable(kzl_key_acl key_acl.cpp)
target_link_libraries(kzl_key_acl PRIVATE advapi32)
target_link_options(kzl_key_acl PRIVATE -municode -static -static-libgcc -static-libstdc++)
# Beside probe.exe, where the test scripts look for it.
set_target_properties(kzl_key_acl PROPERTIES OUTPUT_NAME key_acl)

list(APPEND KZL_E2E_TESTS
  read_only_key
  unparseable_shortcut
)
