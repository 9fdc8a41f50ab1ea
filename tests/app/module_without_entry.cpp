// A loadable module that lacks the teacher's desk entry.
extern "C" int sansu_something_else() {
    return 0;
}
