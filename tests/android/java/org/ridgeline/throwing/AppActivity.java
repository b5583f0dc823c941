package org.ridgeline.throwing;

// A host whose methods throw: the game must get its fallback answers and no pending exception.
public class AppActivity {
    public static int hasGS(int code) {
        throw new RuntimeException("hasGS " + code);
    }

    public static void shareME() {
        throw new RuntimeException("shareME");
    }
}
