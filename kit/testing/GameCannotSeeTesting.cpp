// Compiled with exactly the include path the game gets from GameLib: the
// build fails if the kit's testing headers can be found there.
#if __has_include("GameLib/Graphics/Recording.h") ||                                                                   \
                  __has_include("GameLib/Graphics/DeviceState.h") ||                                                   \
                                __has_include("GameLib/Graphics/DeviceLifecycle.h") ||                                 \
                                              __has_include("GameLib/Input/Testing.h") ||                              \
                                                            __has_include("GameLib/Input/VirtualPad.h") ||             \
                                                                          __has_include("GameLib/HaltTesting.h")
#error "the game's include path reaches kit/testing/include"
#endif
