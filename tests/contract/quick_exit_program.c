/* Stands in for a helper program in the contract cases: started, it exits. */
int main(void) { return 0; }
