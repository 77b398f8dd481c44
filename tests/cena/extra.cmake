# The batching of the renderer is checked here without drawing.
target_link_libraries(${target} PRIVATE zorvel_cena_gl)
