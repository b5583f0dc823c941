package org.ridgeline.testhost;

// Answers ad codes with code * 10 (so 0 never comes back by accident).
public class ADManager {
    public static int calls = 0;

    public static int geneAD(int code) {
        calls++;
        return code * 10;
    }
}
