// A library with one piece of state and nothing else: whether the state
// survives the library's release tells whether it was unmapped.
extern "C" int* VantrelTestLibraryState();
extern "C" int* VantrelTestLibraryState() {
    static int state = 0;
    return &state;
}
