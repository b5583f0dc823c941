package org.ridgeline.throwing;

public class ADManager {
    public static int geneAD(int code) {
        throw new UnsupportedOperationException("geneAD " + code);
    }
}
