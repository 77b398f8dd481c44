# The picture test runs the map tool.
add_dependencies(${target} zorvel-mapa)
