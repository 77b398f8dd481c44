# The preview tool is run by the tests as a teacher would run it.
add_dependencies(${target} zorvel-tutor)
target_compile_definitions(${target} PRIVATE ZORVEL_TUTOR_EXE="$<TARGET_FILE:zorvel-tutor>")
