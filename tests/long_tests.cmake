# Read by ctest after the discovered tests are added. The tests here run for seconds (the real
# app in a real X server); they start first even in a build folder where ctest has not yet timed
# a run, since one of them started last would hold up the whole run. From its first run on,
# ctest orders every other test by the time it took.
set_tests_properties(XvfbAppTest.ARealClickOnARealButtonChangesWhatTheAppShows PROPERTIES COST 100)
