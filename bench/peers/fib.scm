;; fib n, doubly recursive.
(include "prelude.scm")

(define (fib n) (if (< n 2) n (+ (fib (- n 1)) (fib (- n 2)))))

(print-answer (fib (workload-size 32)))
