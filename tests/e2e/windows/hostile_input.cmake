# End-to-end tests of settings the user or another program made hostile. Included from
# CMakeLists.txt before its tests are added.
list(APPEND KZL_E2E_TESTS
  read_only_key
  unparseable_shortcut
)
