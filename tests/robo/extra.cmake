# These tests run the headless server and the robot players.
add_dependencies(${target} zorvel-servidor zorvel-robo)
