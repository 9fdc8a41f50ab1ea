# Services the tests use, started by tools/test.sh. Sourced, not run.

start_test_services() {
  :
}

stop_test_services() {
  :
}
