package org.ridgeline.partial;

// A host with the class but not the game's methods: hasGS exists only as an instance method and
// with another signature, shareME not at all. There is no ADManager in this package.
public class AppActivity {
    public int hasGS(int code) {
        return 0;
    }

    public static long hasGS(long code) {
        return 0;
    }
}
