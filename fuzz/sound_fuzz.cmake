# The sound target plays through the headless backend's recording device.
target_link_libraries(fuzz_sound PRIVATE tessaro_headless)
