# The headless server is run by these tests.
add_dependencies(${target} zorvel-servidor)
