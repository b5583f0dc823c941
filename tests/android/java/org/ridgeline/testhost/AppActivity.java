package org.ridgeline.testhost;

// A host that answers everything: hasGS gives back code - 100, shareME counts.
public class AppActivity {
    public static int shares = 0;
    public static int lastCode = 0;

    public static int hasGS(int code) {
        lastCode = code;
        return code - 100;
    }

    public static void shareME() {
        shares++;
    }
}
