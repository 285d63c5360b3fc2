# The server against PostgreSQL: each test starts a temporary cluster of its own
# (pg_cluster.py: initdb and pg_ctl in a temporary folder, as nobody when run as root), so CI
# needs nothing running beforehand. Only with a server built with PostgreSQL (YR_HAVE_PG).
get_target_property(yr_pg_defs yr_server INTERFACE_COMPILE_DEFINITIONS)
if(NOT "YR_HAVE_PG=1" IN_LIST yr_pg_defs)
  message(STATUS "Server tests against PostgreSQL: off, as the server is built without it")
  return()
endif()
find_program(YR_INITDB initdb PATHS /usr/lib/postgresql/15/bin NO_DEFAULT_PATH)
find_program(YR_INITDB initdb)
if(NOT YR_INITDB)
  message(WARNING "initdb was not found, so the server's tests against PostgreSQL are left out "
                  "(bash tools/install-deps.sh server installs postgresql-15)")
  return()
endif()
set(yr_pg_dir ${CMAKE_CURRENT_LIST_DIR})

# The store's contract and what only the PostgreSQL store has (connections lost, stores sharing
# a database, URLs without passwords). Skipped tests fail it: the cluster must have been there.
add_executable(test_server_pg ${yr_pg_dir}/pg_store_suite.cpp)
target_link_libraries(test_server_pg PRIVATE yr_server GTest::gtest_main yr_warnings)
add_test(NAME server.pg.store
         COMMAND Python3::Interpreter ${yr_pg_dir}/pg_cluster.py --timeout 600 -- $<TARGET_FILE:test_server_pg>)
set_tests_properties(server.pg.store PROPERTIES FAIL_REGULAR_EXPRESSION "SKIPPED|\\[  FAILED  \\]" TIMEOUT 900)

# The program's whole suite over loopback HTTP (server_suite.py) with its database in a
# temporary cluster: YR_SERVER_TEST_DB, which the suite takes its database from, is that
# cluster's URL. One entry (and one cluster) a group, as for SQLite.
if(TARGET yulerunner-server AND TARGET yulerunner)
  foreach(group Runs Hostile Restart Failing)
    add_test(NAME server.pg.${group}
             COMMAND Python3::Interpreter ${yr_pg_dir}/pg_cluster.py --timeout 800 --
                     ${Python3_EXECUTABLE} ${yr_pg_dir}/server_suite.py --server $<TARGET_FILE:yulerunner-server>
                     --game $<TARGET_FILE:yulerunner> --data $<TARGET_FILE_DIR:yulerunner> ${group})
    set_tests_properties(server.pg.${group} PROPERTIES TIMEOUT 900 ENVIRONMENT "YR_NO_MESSAGE_BOX=1")
  endforeach()
endif()

# Two servers sharing one database, one killed with SIGKILL during a burst of submissions.
# The sanitizers slow a verification some tenfold, so its CPU cap (and with it the lease the
# dead server's runs wait out) is larger there.
if(TARGET yulerunner-server AND TARGET yulerunner)
  if(YR_SANITIZE)
    set(yr_pg_cpu_seconds 30)
  else()
    set(yr_pg_cpu_seconds 2)
  endif()
  add_test(NAME server.pg.two_servers
           COMMAND Python3::Interpreter ${yr_pg_dir}/pg_two_servers.py --server $<TARGET_FILE:yulerunner-server>
                   --game $<TARGET_FILE:yulerunner> --data $<TARGET_FILE_DIR:yulerunner>
                   --cpu-seconds ${yr_pg_cpu_seconds})
  set_tests_properties(server.pg.two_servers PROPERTIES TIMEOUT 900 ENVIRONMENT "YR_NO_MESSAGE_BOX=1")
endif()
