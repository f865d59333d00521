# The object world's broad phase is measured beside Box2D's (Debian's
# libbox2d-dev, 2.4), linked here only.
find_package(box2d REQUIRED)
target_link_libraries(world_bench PRIVATE box2d::box2d)
